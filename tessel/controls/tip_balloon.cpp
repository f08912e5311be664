/*
 * Holds the tip-window maker in a function-local atomic; installing swaps it, building calls the
 * current one.
 */
#include "tessel/controls/tip_balloon.h"

#include <atomic>

namespace {

std::atomic<TipBalloonMaker>& Maker() {
  static std::atomic<TipBalloonMaker> maker{nullptr};
  return maker;
}

}  // namespace

TipBalloonMaker SetTipBalloonMaker(TipBalloonMaker maker) { return Maker().exchange(maker); }

std::unique_ptr<TipBalloon> MakeTipBalloon() {
  const TipBalloonMaker maker = Maker().load();
  return maker != nullptr ? maker() : nullptr;
}
