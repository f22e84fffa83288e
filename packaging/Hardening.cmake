# The hardening flags of a Debian package, each added only where the flags the build was given
# choose nothing of its kind: a distribution's own (dpkg-buildflags' CXXFLAGS with its CPPFLAGS,
# LDFLAGS) keep their level, which an option of this project, coming after them on the command
# line, would otherwise replace.
include(CheckCXXSourceCompiles)

string(TOUPPER "${CMAKE_BUILD_TYPE}" pelmora_build_type)
set(pelmora_given_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${pelmora_build_type}}")
set(pelmora_given_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${pelmora_build_type}}")

if(NOT pelmora_given_flags MATCHES "-f(no-)?stack-protector")
    add_compile_options(-fstack-protector-strong)
endif()

# Checked buffer functions need the optimiser, so Debug goes without. A compiler may check them
# by itself when optimising, at a level of its own: that stands too.
if(NOT pelmora_given_flags MATCHES "_FORTIFY_SOURCE")
    set(CMAKE_REQUIRED_FLAGS -O2)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles([[
#ifndef _FORTIFY_SOURCE
#error the buffer functions are not checked
#endif
int main() { return 0; }
]] PELMORA_COMPILER_FORTIFIES)
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_QUIET)
    if(NOT PELMORA_COMPILER_FORTIFIES)
        add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>")
    endif()
endif()

if(NOT pelmora_given_link_flags MATCHES "relro")
    add_link_options(-Wl,-z,relro)
endif()
if(NOT pelmora_given_link_flags MATCHES "-z[ ,]*(now|lazy)")
    add_link_options(-Wl,-z,now)
endif()
