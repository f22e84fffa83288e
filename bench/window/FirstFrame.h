#pragma once

class QWidget;

namespace pelmora::bench {

// Notes the time since launch at the end of a step of start-up, to be reported with the first
// frame as <name>_ms=<ms>.
void markStep(const char *name);

// Once the window has painted its first frame, prints one line
//   first_frame_ms=<ms> peak_rss_kib=<KiB> width=<px> height=<px> [<step>_ms=<ms> ...]
// and ends the program. The time runs from the moment in PELMORA_BENCH_LAUNCHED_AT (seconds since
// the epoch with a fraction, as bash's EPOCHREALTIME gives just before it starts the program);
// without it, first_frame_ms is -1. The peak resident set comes from /proc/self/status on Linux
// and is -1 elsewhere. With PELMORA_BENCH_EXIT_AT_FRAME set, the program ends right after the
// report, without tearing anything down, so that an instruction count ends at the first frame.
void reportFirstFrameAndQuit(QWidget &window);

} // namespace pelmora::bench
