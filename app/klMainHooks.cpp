/*
 * Keeps one replaceable handler for each service and calls it if one is set, so callers need no
 * link to the main window. Setting a handler replaces the earlier one, and an empty function turns
 * the service off again.
 */
#include "app/klMainHooks.h"

namespace kl {
namespace {
// A static inside the function is built on first use, so a handler can be set even during static
// initialisation.
std::function<void()>& RestoreHandler()
{
    static std::function<void()> h;
    return h;
}
std::function<void()>& ModalClosedHandler()
{
    static std::function<void()> h;
    return h;
}
std::function<void(int)>& GoToConfigErrorHandler()
{
    static std::function<void(int)> h;
    return h;
}
} // namespace

void SetRestoreMainWindow(std::function<void()> Handler) { RestoreHandler() = std::move(Handler); }

void RestoreMainWindow()
{
    if (RestoreHandler())
        RestoreHandler()();
}

void SetModalClosed(std::function<void()> Handler) { ModalClosedHandler() = std::move(Handler); }

void ModalClosed()
{
    if (ModalClosedHandler())
        ModalClosedHandler()();
}

void SetGoToConfigError(std::function<void(int Index)> Handler)
{
    GoToConfigErrorHandler() = std::move(Handler);
}

void GoToConfigError(int Index)
{
    if (GoToConfigErrorHandler())
        GoToConfigErrorHandler()(Index);
}

} // namespace kl
