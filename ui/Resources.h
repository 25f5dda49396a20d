#pragma once

namespace kwo {

// Registers the pictures compiled into the interface library; a static library's resources are
// not registered by themselves. Safe to call more than once.
void RegisterInterfaceResources();

}  // namespace kwo
