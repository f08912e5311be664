# The key rules need the keys, lighting, store, device and emulator libraries only.
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES vantor_keys vantor_lighting vantor_emulator
  vantor_device vantor_store vantor_protocol benchmark::benchmark)
