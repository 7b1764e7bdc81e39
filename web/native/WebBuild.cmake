# The browser build (Emscripten, WebAssembly, WebGL 2). Included by the top
# CMakeLists.txt under emcmake: it sets the compile flags every target shares,
# fills the gaps of Emscripten's C++ library, and builds the libraries that
# have no header-only form from the Debian sources `scripts/setup web` fetched.
# scripts/web-sources takes the same VRAKEL_WEB_DEPS from the environment (the
# folder holding src/), so one unpacked copy can serve several work trees.
if(DEFINED ENV{VRAKEL_WEB_DEPS})
  set(web_deps_default "$ENV{VRAKEL_WEB_DEPS}/src")
else()
  set(web_deps_default "${CMAKE_SOURCE_DIR}/build-web/deps/src")
endif()
set(VRAKEL_WEB_DEPS "${web_deps_default}" CACHE PATH
    "Unpacked library sources for the browser build (scripts/web-sources)")
foreach(lib imgui bullet recastnavigation libogg libvorbis harfbuzz)
  if(NOT EXISTS "${VRAKEL_WEB_DEPS}/${lib}/.unpacked")
    message(FATAL_ERROR "${lib} sources are missing under ${VRAKEL_WEB_DEPS}: run scripts/setup web")
  endif()
endforeach()

set(VRAKEL_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(VRAKEL_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# Programs link the layers whole (vrakel_link_whole); wasm-ld does that as ld does.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# A release is built for size: a page's download is most of its start-up.
# Link-time optimisation over every library takes another 5 % off the wasm.
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

# Wasm exceptions: smaller and faster than Emscripten's JavaScript ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# Header-only libraries come from the machine's Debian packages; only their
# own folders are put on the path, never /usr/include as a whole.
set(WEB_HEADERS "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${WEB_HEADERS}")
foreach(dir nlohmann rapidjson glm fast_float)
  if(NOT EXISTS "${WEB_HEADERS}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${WEB_HEADERS}/${dir}" SYMBOLIC)
  endif()
endforeach()
file(GLOB DRAGONBOX_DIR LIST_DIRECTORIES true /usr/include/dragonbox-*)
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/include" "${WEB_HEADERS}" /usr/include/stb
                    "${DRAGONBOX_DIR}")
# Floating-point to_chars/from_chars, which this C++ library lacks.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/include/WebFloatChars.hpp>")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(Threads::Threads INTERFACE IMPORTED)

set(d "${VRAKEL_WEB_DEPS}")
set(quiet -w)

add_library(web_imgui STATIC ${d}/imgui/imgui.cpp ${d}/imgui/imgui_draw.cpp ${d}/imgui/imgui_tables.cpp
            ${d}/imgui/imgui_widgets.cpp)
target_include_directories(web_imgui SYSTEM PUBLIC ${d}/imgui)
target_compile_options(web_imgui PRIVATE ${quiet})

# stb's implementations, which the desktop gets from Debian's libstb.
add_library(web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/StbImplementations.c")
target_compile_options(web_stb PRIVATE ${quiet})

# The collision world only: GImpact's shapes and LinearMath's task schedulers
# are never used by the game, and building them cost every clean build ~10 s of CPU.
file(GLOB_RECURSE BULLET_SOURCES ${d}/bullet/src/BulletCollision/*.cpp ${d}/bullet/src/LinearMath/*.cpp)
list(FILTER BULLET_SOURCES EXCLUDE REGEX "/(Gimpact|TaskScheduler)/")
# Nor the files the page's link never takes a symbol from (listed with
# -Wl,--trace): 41 of the remaining 97, ~30 s of CPU. A page that comes to
# need one fails to link naming its class; take that file off this list.
set(BULLET_UNUSED
    btAxisSweep3 btBox2dBox2dCollisionAlgorithm btBox2dShape btBroadphaseProxy
    btCollisionDispatcherMt btCollisionWorldImporter btCompoundShape btConeShape
    btConvex2dConvex2dAlgorithm btConvex2dShape btConvexHull btConvexHullShape
    btConvexPointCloudShape btConvexTriangleMeshShape btCylinderShape btEmptyShape btGhostObject
    btInternalEdgeUtility btMinkowskiSumShape btMultiSphereShape btMultimaterialTriangleMeshShape
    btPolarDecomposition btReducedVector btScaledBvhTriangleMeshShape btSerializer btSerializer64
    btShapeHull btSimpleBroadphase btSimulationIslandManager btSphereBoxCollisionAlgorithm
    btStaticPlaneShape btStridingMeshInterface btTetrahedronShape btThreads btTriangleBuffer
    btTriangleIndexVertexArray btTriangleIndexVertexMaterialArray btTriangleMesh
    btUniformScalingShape btUnionFind btVector3)
list(JOIN BULLET_UNUSED "|" BULLET_UNUSED)
list(FILTER BULLET_SOURCES EXCLUDE REGEX "/(${BULLET_UNUSED})\\.cpp$")
add_library(web_bullet STATIC ${BULLET_SOURCES})
target_include_directories(web_bullet SYSTEM PUBLIC ${d}/bullet/src)
target_compile_options(web_bullet PRIVATE ${quiet})

file(GLOB RECAST_SOURCES ${d}/recastnavigation/Recast/Source/*.cpp ${d}/recastnavigation/Detour/Source/*.cpp)
add_library(web_recast STATIC ${RECAST_SOURCES})
target_include_directories(web_recast SYSTEM PUBLIC ${d}/recastnavigation/Recast/Include
                           ${d}/recastnavigation/Detour/Include)
target_compile_options(web_recast PRIVATE ${quiet})

# Ogg Vorbis decoding for remote clips; the encoder's files are left out.
set(VORBIS_FILES mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0
                 mapping0 registry codebook sharedbook lookup bitrate vorbisfile)
list(TRANSFORM VORBIS_FILES PREPEND ${d}/libvorbis/lib/)
list(TRANSFORM VORBIS_FILES APPEND .c)
set(INCLUDE_INTTYPES_H 1)
set(INCLUDE_STDINT_H 1)
set(INCLUDE_SYS_TYPES_H 1)
set(SIZE16 int16_t)
set(USIZE16 uint16_t)
set(SIZE32 int32_t)
set(USIZE32 uint32_t)
set(SIZE64 int64_t)
set(USIZE64 uint64_t)
configure_file(${d}/libogg/include/ogg/config_types.h.in ${CMAKE_BINARY_DIR}/ogg/ogg/config_types.h @ONLY)
add_library(web_vorbis STATIC ${VORBIS_FILES} ${d}/libogg/src/bitwise.c ${d}/libogg/src/framing.c)
target_include_directories(web_vorbis SYSTEM PUBLIC ${d}/libvorbis/include ${d}/libogg/include
                           ${CMAKE_BINARY_DIR}/ogg PRIVATE ${d}/libvorbis/lib)
target_compile_options(web_vorbis PRIVATE ${quiet})

# HarfBuzz text shaping, from its single-file build: OpenType fonts read by
# HarfBuzz itself and its own Unicode tables, with no FreeType, GLib or ICU.
# The parts the page never calls are left out (the interface rasterizes with
# stb_truetype and shapes horizontal lines only; its fonts are OpenType, with
# no Apple AAT tables); OpenType shaping itself is whole.
add_library(web_harfbuzz STATIC ${d}/harfbuzz/src/harfbuzz.cc)
target_include_directories(web_harfbuzz SYSTEM PUBLIC ${d}/harfbuzz/src)
target_compile_options(web_harfbuzz PRIVATE ${quiet})
foreach(part BUFFER_MESSAGE BUFFER_SERIALIZE BUFFER_VERIFY BITMAP COLOR DRAW MATH META NAME STYLE
             OT_FONT_GLYPH_NAMES FACE_COLLECT_UNICODES LAYOUT_COLLECT_GLYPHS LAYOUT_UNUSED SUBSET_LAYOUT
             VERTICAL MMAP OPEN GETENV SETLOCALE ERRNO AAT)
  target_compile_definitions(web_harfbuzz PRIVATE HB_NO_${part})
endforeach()
