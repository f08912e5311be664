/*
 * Keeps the balloon factory in an atomic the setter and getter share.
 */
#include "tessel/core/air_bladder_balloon.h"

#include <atomic>

namespace {
std::atomic<AirBladderFactory> g_factory{nullptr};
}  // namespace

void SetAirBladderFactory(AirBladderFactory factory) { g_factory = factory; }

AirBladderFactory GetAirBladderFactory() { return g_factory.load(); }
