# Precompiled headers: the standard library, JSON and (for tests) GoogleTest make up nine tenths
# of what every file parses. Only headers from outside the project go in, so a file still has to
# include what it uses to build without them (-DHM_PCH=OFF).
# With a compiler cache in front of the compiler the cache does that work, and precompiled headers
# would only make its lookups miss: off by default then.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set(hm_pch_default OFF)
else()
    set(hm_pch_default ON)
endif()
option(HM_PCH "Precompile the standard and third-party headers" ${hm_pch_default})
set(HM_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <deque>
    <filesystem> <functional> <limits> <map> <memory> <optional> <set> <stdexcept> <string>
    <string_view> <tuple> <type_traits> <typeinfo> <unordered_map> <utility> <vector>
    <nlohmann/json.hpp>)

# hm_use_pch(TARGET [EXTRA_HEADERS...])
function(hm_use_pch target)
    if(HM_PCH)
        target_precompile_headers(${target} PRIVATE ${HM_PCH_HEADERS} ${ARGN})
    endif()
endfunction()

# hm_reuse_pch(TARGET FROM): TARGET compiles with the same flags as FROM and takes its header.
function(hm_reuse_pch target from)
    if(HM_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
