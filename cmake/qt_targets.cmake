# Which targets use Qt, read from the link graph once every target is declared.

# The targets declared in `dir` and every folder below it.
function(tolvan_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tolvan_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The Qt targets `target` links, directly or through the libraries it links; empty when none.
function(tolvan_qt_links target out)
  tolvan_link_closure(${target} linked)
  list(FILTER linked INCLUDE REGEX "^Qt6?::")
  set(${out} ${linked} PARENT_SCOPE)
endfunction()

# The core stands without Qt: configuring fails when one of these links it, even indirectly.
function(tolvan_check_core_without_qt)
  foreach(target IN LISTS ARGN)
    tolvan_qt_links(${target} qt)
    if(qt)
      message(FATAL_ERROR "${target} is part of the Qt-free core but links ${qt}")
    endif()
  endforeach()
endfunction()

# moc and rcc run for the targets that use Qt only: a Qt-free target gets no autogen step.
function(tolvan_automoc_where_qt_is_used)
  tolvan_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    tolvan_qt_links(${target} qt)
    if(qt)
      set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
    endif()
  endforeach()
endfunction()
