#pragma once

namespace velmarin {

// Makes the C allocator keep memory it has been given back for reuse, instead
// of returning it to the system. The page asks for both listings every five
// seconds; a large listing allocates its records and its JSON text anew each
// time, and memory handed back in between must be faulted in again page by
// page, which costs more than reading the rows. Call once, at start.
void keepFreedMemoryForReuse();

}  // namespace velmarin
