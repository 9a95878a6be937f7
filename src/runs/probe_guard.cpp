#include "runs/probe_guard.h"

#include <cstdint>
#include <map>

#include "runs/Computer.h"
#include "runs/computer_probe.h"

namespace cluster {

namespace {

// GUI thread only, like the probes' own book-keeping.
std::map<const Computer *, std::uint64_t> &in_flight() {
  static std::map<const Computer *, std::uint64_t> map;
  return map;
}

void clear_mark(const Computer *computer, std::uint64_t id) {
  const auto it = in_flight().find(computer);
  if (it != in_flight().end() && it->second == id) in_flight().erase(it);
}

// Clears the computer's mark when the probe reports, or when its report is
// dropped with its context (the callback is then destroyed uncalled).
struct InFlight {
  InFlight(const Computer *computer_, std::uint64_t id_) : computer(computer_), id(id_) {}
  const Computer *computer;
  std::uint64_t id;
  ~InFlight() { clear_mark(computer, id); }
};

}  // namespace

bool probe_unless_running(const std::shared_ptr<Computer> &computer, const run::RunList &run_list,
                          QObject *context) {
  if (!computer || in_flight().count(computer.get())) return false;
  static std::uint64_t next_id = 0;
  const std::uint64_t id = ++next_id;
  in_flight()[computer.get()] = id;
  auto mark = std::make_shared<InFlight>(computer.get(), id);
  update_status(computer, run_list, context, [mark] { clear_mark(mark->computer, mark->id); });
  return true;
}

bool probe_running(const Computer *computer) {
  return in_flight().count(computer) != 0;
}

}  // namespace cluster
