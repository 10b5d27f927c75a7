#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing the program needs.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-qpa-plugins
  # The full build of Calc, run headless: its workbooks get a view of their own,
  # which the .xls and .xlsx export needs to write frozen panes and the selection.
  libreoffice-calc libreoffice-dev
  libjpeg62-turbo-dev
  zlib1g-dev libssl-dev  # counting what a workbook unpacks to before the office opens it
  libgtest-dev libgmock-dev
  fonts-dejavu-core fonts-dejavu-extra
  # The fonts a planner's LibreOffice brings with it: the tests run where the
  # office's default font is one of these, as on a desktop.
  fonts-liberation2
  xvfb xauth openbox x11-utils
  libxcb1-dev  # the desktop tests act a window manager's steps on the X server
  libxcb-xtest0-dev  # and press keys and click as the user does (XTEST)
  unzip
  locales  # the tests generate a "," locale (de_DE.UTF-8) with localedef
  poppler-utils  # the report tests read the PDF that LibreOffice prints of an output workbook
  clang libclang-rt-14-dev  # the fuzzer of the workbook size count (libFuzzer, ASan, UBSan)
  libjemalloc2  # an allocator a user may preload: the tests start offices beside it
)

# Another package manager at work (a fresh desktop's updater after boot, say)
# holds the locks that apt-get takes, and apt-get would fail at once: the
# install waits until they are free, up to ten minutes in all.
LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
LOCK_WAIT=600
waited=0
told=""

# Which process holds which of LOCKS (the first one held), as the kernel's
# table of file locks tells; nothing when none is held.
held_lock() {
  local lock major minor inode pid name
  for lock in "${LOCKS[@]}"; do
    read -r major minor inode < <(stat -c '%Hd %Ld %i' "$lock" 2>/dev/null) || continue
    pid=$(awk -v id="$(printf '%02x:%02x:%s' "$major" "$minor" "$inode")" \
      '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
    if [ -n "$pid" ]; then
      name=$(cat "/proc/$pid/comm" 2>/dev/null) || true
      echo "process $pid${name:+ ($name)} holds $lock"
      return
    fi
  done
}

wait_for_package_manager() {
  local held start=$SECONDS
  while held=$(held_lock) && [ -n "$held" ]; do
    if [ -z "$told" ]; then
      echo "Another package manager is running ($held):" \
        "waiting for it to finish, up to $((LOCK_WAIT / 60)) minutes." >&2
      told=1
    fi
    if [ $((waited + SECONDS - start)) -ge $LOCK_WAIT ]; then
      echo "Another package manager has not finished after $((LOCK_WAIT / 60)) minutes ($held):" \
        "run $0 again once it has." >&2
      exit 1
    fi
    sleep 1
  done
  waited=$((waited + SECONDS - start))
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  wait_for_package_manager
  $SUDO apt-get update -qq
  wait_for_package_manager
  # Should another take the dpkg lock after the wait, apt-get waits for it the rest of that time.
  $SUDO apt-get -o DPkg::Lock::Timeout=$((LOCK_WAIT - waited)) install -y -qq --no-install-recommends "${missing[@]}"
fi
