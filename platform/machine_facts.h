#pragma once
// Facts about the machine that the system reports as text and that cost it real work to produce.
#include <iosfwd>

namespace platform {

// The "cpu MHz" of the first processor listed in a /proc/cpuinfo text, in whole MHz; 0 where the
// text gives none before its end or the line has no value.
int ParseProcessorFrequencyMhz(std::istream& cpuinfo);

// The running machine's processor frequency from /proc/cpuinfo; 0 where it cannot be read. Read
// once per process: the kernel builds that text afresh on every read, a few hundred microseconds in a
// virtual machine, so the start-up asks for it on a helper thread beside its own work, and the first
// caller either finds the value or waits for that one read to end.
int ProcessorFrequencyMhz();

}  // namespace platform
