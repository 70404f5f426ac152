# Fails when a program in PROGRAMS holds a symbol whose demangled name contains one of the
# class names in FORBIDDEN: a part's tests that link what lies above the part.
# cmake -DNM=nm -DPROGRAMS=a;b -DFORBIDDEN=X;Y -P links_alone.cmake
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${NM} -C ${program} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
  if(failed OR symbols STREQUAL "")
    message(FATAL_ERROR "${NM} could not read the symbols of ${program}")
  endif()
  foreach(name IN LISTS FORBIDDEN)
    string(REGEX MATCHALL "[^\n]*[^A-Za-z0-9_]${name}[^A-Za-z0-9_][^\n]*" found "${symbols}")
    list(LENGTH found count)
    if(count GREATER 0)
      list(GET found 0 first)
      message(SEND_ERROR "${program} holds ${count} symbols of ${name}, as: ${first}")
    endif()
  endforeach()
endforeach()
