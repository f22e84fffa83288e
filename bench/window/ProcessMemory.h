#pragma once

namespace pelmora::bench {

// The process's resident set now and at its peak, in KiB, from /proc/self/status; -1 where the
// system has no such file.
long long residentKiB();
long long peakResidentKiB();

} // namespace pelmora::bench
