# The meta-object compiler runs only for the targets that have something for it. AUTOMOC is on for
# the whole tree, but most targets (nearly every test) declare no Q_OBJECT: for each of those
# AUTOMOC would still add a scan step and compile an empty mocs_compilation.cpp, which with a
# precompiled header costs about as much as a small source file.
#
# sorvane_moc_only_where_needed() is called once, at the end of the top-level CMakeLists.txt, and
# turns AUTOMOC off for every target of the tree none of whose sources, nor the headers AUTOMOC
# pairs with them (<name>.h and <name>_p.h beside <name>.cpp), holds a meta-object macro or
# includes a moc output. A target whose sources cannot all be read keeps AUTOMOC.

include(SorvaneTargets)

set(SORVANE_MOC_PATTERN
  "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#[ \t]*include[ \t]*[\"<](moc_[^\">]*\\.cpp|[^\">]*\\.moc)[\">]")

# TRUE in `out` when `file` or the headers AUTOMOC pairs with it hold something for moc; also TRUE
# when one of them cannot be read.
function(_sorvane_needs_moc file out)
  set(candidates ${file})
  if(file MATCHES "\\.(cpp|cc|cxx)$")
    get_filename_component(folder ${file} DIRECTORY)
    get_filename_component(base ${file} NAME_WE)
    foreach(pair ${folder}/${base}.h ${folder}/${base}_p.h)
      if(EXISTS ${pair})
        list(APPEND candidates ${pair})
      endif()
    endforeach()
  endif()
  foreach(candidate ${candidates})
    if(NOT EXISTS ${candidate} OR IS_DIRECTORY ${candidate})
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    file(STRINGS ${candidate} hits REGEX "${SORVANE_MOC_PATTERN}" LIMIT_COUNT 1)
    if(hits)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(sorvane_moc_only_where_needed)
  sorvane_tree_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    get_target_property(imported ${t} IMPORTED)
    if(NOT automoc OR imported)
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(folder ${t} SOURCE_DIR)
    set(needed FALSE)
    foreach(source ${sources})
      if(source MATCHES "^\\$<")  # generated or conditional: cannot be read now
        set(needed TRUE)
        break()
      endif()
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
      _sorvane_needs_moc(${path} needed)
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${t} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
