# The exchange files need the keys and the store only.
set_property(TARGET ${name} PROPERTY LINK_LIBRARIES vantor_keys vantor_store vantor_xml benchmark::benchmark)
