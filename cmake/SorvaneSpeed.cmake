# Build speed that changes nothing in what is built.
include(CheckLinkerFlag)

# lld links the large test executables in a third of the time of the default linker.
check_linker_flag(CXX "-fuse-ld=lld" SORVANE_HAVE_LLD)
if(SORVANE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# GCC collects its garbage many times while it compiles a file that includes the Qt headers;
# a larger heap before the first collection saves a tenth of the time at little memory cost.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:--param=ggc-min-expand=100>"
                      "$<$<COMPILE_LANGUAGE:CXX>:--param=ggc-min-heapsize=524288>")
endif()
