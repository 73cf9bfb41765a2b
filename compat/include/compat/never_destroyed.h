// An object made once and never destroyed: for what a process still uses while it ends. Work that
// runs at the end (an atexit handler carrying out accepted commands, a thread that ends the
// program on a signal, another library's static destructor) may come after the static destructors
// of the objects it uses, in whatever order the libraries were loaded; an object kept here has no
// destructor to run, so it is whole until the process is gone. Its memory is the holder's own (a
// static or a member), not the heap: nothing is leaked, and a leak checker sees nothing to report.
//
//   std::mutex& Lock() {
//     static compat::NeverDestroyed<std::mutex> lock;  // made at the first call, thread-safely
//     return *lock;
//   }
#pragma once

#include <new>
#include <type_traits>
#include <utility>

namespace compat {

template <typename T>
class NeverDestroyed {
 public:
  template <typename... Args>
  explicit NeverDestroyed(Args&&... args) {
    ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
  }
  NeverDestroyed(const NeverDestroyed&) = delete;
  NeverDestroyed& operator=(const NeverDestroyed&) = delete;

  T& get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  const T& get() const { return *std::launder(reinterpret_cast<const T*>(storage_)); }
  T& operator*() { return get(); }
  const T& operator*() const { return get(); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};

// The holder itself has nothing to destroy: a static of it registers no destructor at exit.
static_assert(std::is_trivially_destructible_v<NeverDestroyed<int>>);

}  // namespace compat
