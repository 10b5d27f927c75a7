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
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
