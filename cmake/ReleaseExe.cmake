# lumora_finish_release_exe(target): after the link, point the load-configuration
# directory at _load_config_used (this linker leaves it empty), then move the DWARF
# sections and the symbol table into <name>.debug beside the exe. The directory is set
# while the symbol is still there to find it; objcopy carries it over when it strips.
#
# Section names go back to the PE limit of eight characters (.eh_frame becomes .eh_fram;
# the unwinder finds its data by address, not by name): longer ones need a COFF string
# table, which would leave a symbol-table pointer in the stripped image. For the same
# reason the image carries no .gnu_debuglink: load the debug file by hand
# (gdb: symbol-file LumoraSetup.debug).
#
# objcopy writes the time of the copy into the PE header unless SOURCE_DATE_EPOCH says
# otherwise; 0 keeps the image free of any build time, as the link left it.
#
# lumora_finish_release_exe(target archive): the same, and then the archive appended
# behind the stripped image (lumora_attach_payload), before the signature.
function(lumora_finish_release_exe target)
  set(exe $<TARGET_FILE:${target}>)
  set(debug $<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.debug)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/set_load_config.py ${exe}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY} --only-keep-debug ${exe} ${debug}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY} --strip-all --long-section-names disable ${exe}
    VERBATIM)
  if(ARGC GREATER 1 AND ARGV1)
    lumora_attach_payload(${target} ${ARGV1})
  endif()
  # Signed last: the signature covers the finished image.
  lumora_sign_after_build(${target})
  # A change to the script redoes the link, and so the steps above.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/set_load_config.py
    ${CMAKE_SOURCE_DIR}/tools/pe_checksum.py)
endfunction()

# lumora_attach_payload(target archive): the installer's payload archive goes behind its
# image in the file, where the program reads it and checks it against the seal built in
# (runtime/files/image_tail.h). Nothing may lie between: whatever the link left behind the last
# section (a symbol table) is stripped first.
function(lumora_attach_payload target archive)
  set(exe $<TARGET_FILE:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 ${CMAKE_OBJCOPY} --strip-all --long-section-names disable ${exe}
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/attach_payload.py ${exe} ${archive}
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tools/attach_payload.py
    ${CMAKE_SOURCE_DIR}/tools/pe_checksum.py ${archive})
endfunction()
