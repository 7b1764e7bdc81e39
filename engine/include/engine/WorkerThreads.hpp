// Whether work may go to threads of its own on this platform. A browser build
// without threads has none, and its std::async neither starts one nor says it
// could not: a future from it would wait for ever. Work that runs beside the
// frame asks this first and, where it is false, runs when its result is needed.
#pragma once

namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

}  // namespace engine
