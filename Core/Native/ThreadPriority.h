#pragma once

namespace mivra::ThreadPriority {

// Lets the calling thread yield the processor to the interface and to the threads that write:
// background work (re-queries, thumbnails) runs at the given nice value (1 to 19, higher yields
// more). Linux gives each thread a nice value of its own; elsewhere this does nothing. Cheap to
// call again on the same thread.
void lowerCurrentThread(int niceness);

} // namespace mivra::ThreadPriority
