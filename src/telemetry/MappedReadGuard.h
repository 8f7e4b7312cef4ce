#pragma once
// Reading a memory-mapped file safely: a file that shrinks or a card that is pulled while its
// mapping is read raises SIGBUS; inside a guarded call that ends the call instead of the
// process.

namespace rovana {

// Runs fn(context) and returns true, or returns false when fn faulted on mapped memory
// (SIGBUS). fn must only read memory and compute: it is left without unwinding on a fault.
bool RunMappedReadGuarded(void (*fn)(void *context), void *context);

} // namespace rovana
