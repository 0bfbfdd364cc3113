#pragma once

namespace ostrel {

// Lets the process's resident copies of pages it can read back from their files go: program
// code and read-only data of the program and its libraries (the software GL driver's compiler is
// the largest). The pages stay in the system's file cache, so the next touch maps them again
// without reading the disk. Nothing the process wrote is touched. For a program whose window is
// hidden for hours; the system does the same for a minimised window on Windows. Any thread.
void trimWorkingSet();

}  // namespace ostrel
