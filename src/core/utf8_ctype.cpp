/*
 * Gives the process or a single thread a UTF-8 character type by trying a few locale names in
 * turn, and changes nothing where one is already active.
 */
#include "core/utf8_ctype.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace utf8_ctype {
namespace {

// Debian ships "C.UTF-8" in libc-bin, so it exists on every Debian machine.
const char *const kNames[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};

}  // namespace

bool active() {
  const char *codeset = nl_langinfo(CODESET);
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

bool set_for_process() {
  if (active()) return true;
  for (const char *name : kNames)
    if (setlocale(LC_CTYPE, name) && active()) return true;
  return false;
}

Scoped::Scoped() {
  if (active()) {
    ok_ = true;
    return;
  }
  // newlocale() consumes its base on success only.
  locale_t base = duplocale(uselocale(static_cast<locale_t>(0)));
  if (!base) return;
  for (const char *name : kNames) {
    // Only LC_CTYPE is replaced in the copy of the thread's locale, so its other categories carry
    // over.
    if (locale_t made = newlocale(LC_CTYPE_MASK, name, base)) {
      locale_ = made;
      base = static_cast<locale_t>(0);
      break;
    }
  }
  if (base) freelocale(base);
  if (!locale_) return;
  previous_ = uselocale(static_cast<locale_t>(locale_));
  ok_ = active();
}

Scoped::~Scoped() {
  if (!locale_) return;
  // The old locale goes back before the made one is freed, since a locale in use must not be
  // freed. uselocale() works per thread, so the object must be destroyed on the thread that made
  // it.
  uselocale(static_cast<locale_t>(previous_));
  freelocale(static_cast<locale_t>(locale_));
}

}  // namespace utf8_ctype
