# The lighting rules with the worker need the app, lighting, device, store and emulator libraries.
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES vantor_app vantor_lighting vantor_emulator
  vantor_device vantor_store vantor_protocol benchmark::benchmark)
