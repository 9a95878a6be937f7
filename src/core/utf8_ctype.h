#pragma once
// A UTF-8 character type (LC_CTYPE) for the C libraries the program uses.
//
// Qt reads and writes file names as UTF-8 whatever the locale, but C libraries
// such as libarchive convert names through the locale's multibyte form.  A
// process started without a locale (a container, an ssh session, a service)
// runs in the "C" locale, where a non-ASCII name cannot be converted at all.
// Only the character type changes: numbers, dates and messages keep the
// environment's locale.

namespace utf8_ctype {

// True when the calling thread's character type is UTF-8.
bool active();

// Makes the process's LC_CTYPE UTF-8 when the environment gives another one
// (or none).  Call it on the main thread before other threads start, after
// Q(Core)Application, whose constructor applies the environment's locale.
// False when the system has no UTF-8 locale at all.
bool set_for_process();

// A UTF-8 character type for the calling thread while the object lives
// (nothing changes when it is UTF-8 already).  Safe on any thread.
class Scoped {
 public:
  Scoped();
  ~Scoped();
  Scoped(const Scoped &) = delete;
  Scoped &operator=(const Scoped &) = delete;
  // True when the thread's character type is UTF-8 inside the scope.
  bool ok() const { return ok_; }

 private:
  void *locale_ = nullptr;    // locale_t made for the scope
  void *previous_ = nullptr;  // locale_t to restore
  bool ok_ = false;
};

}  // namespace utf8_ctype
