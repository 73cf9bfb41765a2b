// A plug-in that holds nothing but its resources, and names its own module for the tests.
extern "C" __attribute__((visibility("default"))) const void* ResTestPluginAnchor() {
  return reinterpret_cast<const void*>(&ResTestPluginAnchor);
}
