# The platform the suite is built for, chosen here once: posix, windows or
# browser (WebAssembly, with Emscripten). Every room with platform files
# names them <part>_<platform>.cpp and takes them with
# suite_platform_sources, never by testing the platform itself.
if(EMSCRIPTEN)
  set(SUITE_PLATFORM browser)
elseif(WIN32)
  set(SUITE_PLATFORM windows)
else()
  set(SUITE_PLATFORM posix)
endif()

# suite_platform_sources(<target> <part>...): adds <part>_<platform>.cpp of
# the calling folder (the target's own) to the target for each part. The
# browser's files make their calls into the page through browser/host.h, so
# there the target is linked with browser_host.
function(suite_platform_sources target)
  foreach(part IN LISTS ARGN)
    target_sources(${target} PRIVATE ${part}_${SUITE_PLATFORM}.cpp)
  endforeach()
  if(SUITE_PLATFORM STREQUAL browser)
    target_link_libraries(${target} PRIVATE browser_host)
  endif()
endfunction()
