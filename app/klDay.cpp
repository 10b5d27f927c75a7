#include "app/klDay.h"

#include "app/klClock.h"

#include <cmath>

TklDay TklDay::OfSerial(double Serial) { return TklDay(qint64(std::floor(Serial))); }

TklDay TklDay::Today() { return OfDate(CurrentDate()); }
