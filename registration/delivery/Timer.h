// A stopwatch on the process clock (milliseconds since the program started); it starts when made.
#pragma once

#include "win/types.h"

class Timer {
 public:
  Timer();
  virtual ~Timer() = default;

  virtual LONG ElapsedSeconds();
  virtual LONG ElapsedMinutes();
  virtual LONG ElapsedHundredths();
  virtual void Restart();

 private:
  LONGLONG Elapsed() const;

  LONGLONG start_;
};

// Busy-waits, handling no messages, until the process clock has moved on by tenths x 100 ms.
void PauseTenths(LONG tenths);
