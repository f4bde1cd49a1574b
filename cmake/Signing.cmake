# Optional Authenticode signing of every program we ship: the installer, the uninstaller and
# the suite's programs (signed before they are packed, so the installed files carry their
# signatures too). Off unless a PKCS#12 file is given at configure time:
#
#   cmake ... -DLUMORA_SIGN_PKCS12=/path/cert.p12 -DLUMORA_SIGN_PASSWORD=... \
#             [-DLUMORA_SIGN_TIMESTAMP_URL=http://timestamp.example/]
#
# SHA-256 digests. A time stamp makes the signature outlive the certificate, but it also makes
# each build's bytes differ: reproducible builds leave it out.
set(LUMORA_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file whose key signs the programs (empty: no signing)")
set(LUMORA_SIGN_PASSWORD "" CACHE STRING "Password of the PKCS#12 file")
set(LUMORA_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures (optional)")

if(LUMORA_SIGN_PKCS12)
  if(NOT EXISTS ${LUMORA_SIGN_PKCS12})
    message(FATAL_ERROR "LUMORA_SIGN_PKCS12=${LUMORA_SIGN_PKCS12}: no such file")
  endif()
  find_program(LUMORA_OSSLSIGNCODE osslsigncode REQUIRED)
endif()

# lumora_sign_after_build(target [file]): signs the target's file (or `file`, when the
# target's own steps put the image elsewhere) as the last step of its build.
function(lumora_sign_after_build target)
  if(NOT LUMORA_SIGN_PKCS12)
    return()
  endif()
  if(ARGC GREATER 1)
    set(image ${ARGV1})
  else()
    set(image $<TARGET_FILE:${target}>)
  endif()
  set(timestamp)
  if(LUMORA_SIGN_TIMESTAMP_URL)
    set(timestamp -ts ${LUMORA_SIGN_TIMESTAMP_URL})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${LUMORA_OSSLSIGNCODE} sign -pkcs12 ${LUMORA_SIGN_PKCS12} -pass ${LUMORA_SIGN_PASSWORD}
            -h sha256 ${timestamp} -in ${image} -out ${image}.signed
    COMMAND ${CMAKE_COMMAND} -E rename ${image}.signed ${image}
    VERBATIM)
endfunction()
