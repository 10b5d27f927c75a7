#pragma once
// The application's hint delays: how long the mouse rests on a control
// before its hint shows, and how long the hint then stays.
namespace kl {

// Applies both delays (milliseconds) to every window of the application.
void SetHintDelays(int Pause, int HidePause);
int HintPause();
int HintHidePause();

} // namespace kl
