# A fuzzer learns only from the code that counts its coverage: every library it links is
# compiled with libFuzzer's counters, and the link of each fuzzer is checked for an object of
# the build without them.

# The libraries of this project that `target` links, directly or through the libraries it links.
function(tolvan_linked_libraries target out)
  tolvan_link_closure(${target} linked)
  set(found)
  foreach(link IN LISTS linked)
    if(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      get_target_property(type ${link} TYPE)
      if(NOT imported AND type MATCHES "^(STATIC|OBJECT|SHARED|MODULE)_LIBRARY$")
        list(APPEND found ${link})
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every target is declared: each library a fuzzer reaches gets the counters
# (fuzzer-no-link: the counters only, so the tests and programs that link the same library
# stay ordinary programs; their link takes the runtime the counters call, which the
# sanitizers' runtime holds already).
function(tolvan_fuzz_coverage)
  get_property(fuzzers GLOBAL PROPERTY TOLVAN_FUZZERS)
  set(done)
  foreach(fuzzer IN LISTS fuzzers)
    tolvan_linked_libraries(${fuzzer} libraries)
    foreach(library IN LISTS libraries)
      if(NOT library IN_LIST done)
        target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link)
        target_link_options(${library} INTERFACE -fsanitize=fuzzer-no-link)
        list(APPEND done ${library})
      endif()
    endforeach()
  endforeach()
endfunction()

# The link of `fuzzer` writes a map of what went into it, and the build fails when an object
# it took from one of this build's archives carries no coverage counters, however that object
# came to be compiled.
function(tolvan_fuzz_check_coverage fuzzer)
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${fuzzer}.map)
  target_link_options(${fuzzer} PRIVATE "LINKER:-Map=${map}")
  add_custom_command(TARGET ${fuzzer} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DNM=${CMAKE_NM} -DBUILD=${CMAKE_BINARY_DIR} -DFUZZER=${fuzzer}
            -P ${PROJECT_SOURCE_DIR}/cmake/fuzz_coverage_check.cmake
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TOLVAN_FUZZERS ${fuzzer})
endfunction()
