# lumora_finish_release_exe(target): after the link, point the load-configuration
# directory at _load_config_used (this linker leaves it empty).
function(lumora_finish_release_exe target)
  set(exe $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/set_load_config.py ${exe}
    VERBATIM)
  # A change to the script redoes the link, and so the step above.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/set_load_config.py)
endfunction()
