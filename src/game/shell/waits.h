// Every wait of the program. The tick count is the only clock, so a wait is a
// busy wait on it and a timed job is due once enough ticks have passed since
// it last ran; all of that tick arithmetic is here.
#pragma once

#include <cstdint>

// `now` has reached since + ticks.
bool ticksReached(int32_t now, int32_t since, int32_t ticks);
// `now` lies beyond since + ticks: more than `ticks` have passed.
bool ticksPassed(int32_t now, int32_t since, int32_t ticks);

// Until the tick count reaches since + ticks; `since` was read by the caller,
// so that what it drew meanwhile counts towards the wait.
void waitTicksFrom(int32_t since, int32_t ticks);
// Reads the tick count, then waits until it has grown by `ticks`.
void waitTicks(int32_t ticks);
void waitOneTick();

// A 2000 Hz tone for 2 ticks and a 2-tick pause after it. It sounds whatever
// the sound switch says; callers that heed the switch test it first.
void blip();
void threeBlips();
