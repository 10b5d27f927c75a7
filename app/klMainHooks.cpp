#include "app/klMainHooks.h"

namespace kl {
namespace {
std::function<void()>& RestoreHandler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void SetRestoreMainWindow(std::function<void()> Handler) { RestoreHandler() = std::move(Handler); }

void RestoreMainWindow()
{
    if (RestoreHandler())
        RestoreHandler()();
}

} // namespace kl
