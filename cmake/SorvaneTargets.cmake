# sorvane_tree_targets(<folder> <out>): every target defined in <folder> and the folders below it,
# as a list in <out>. For the passes that look at every target once the tree is configured.
function(sorvane_tree_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    sorvane_tree_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
