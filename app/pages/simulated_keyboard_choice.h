#pragma once
// "Try a simulated keyboard": what the no-device page offers when no keyboard is found. The
// controller behind it (it plugs a simulated keyboard of the selected model in place of a
// real one) lives outside the page; the page only shows the button and passes the click on.
class SimulatedKeyboardChoice {
 public:
  virtual ~SimulatedKeyboardChoice() = default;
  // Whether the offer can be made now (not while a simulated keyboard already runs).
  virtual bool Available() const = 0;
  // The user took the offer.
  virtual void Start() = 0;
};
