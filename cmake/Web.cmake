# The browser page's part of the build (included by CMakeLists.txt under cmake/WebToolchain.cmake).
# The libraries the desktop takes from the system: OpenAL is Emscripten's own (over Web Audio), HTTP goes through
# the browser's fetch (src/platform/WebHttpClient) and there is no video decoding on the web.
# What Emscripten 3.1.6's libc++ lacks of C++20 (<coroutine>).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
set_target_properties(PkgConfig::OPENAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)
add_library(PkgConfig::CURL INTERFACE IMPORTED)
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED)

# The page's files go to VORLO_WEB_PAGE_DIR (scripts/web: build-web/): index.html and what it loads.
set(VORLO_WEB_PAGE_DIR "${CMAKE_BINARY_DIR}/page" CACHE PATH "Where the page's files are written")
set(VORLO_WEB_THREAD_POOL 8 CACHE STRING "Workers made before the game starts (every thread it runs at once)")
set(VORLO_WEB_ASSET_CACHE "${CMAKE_BINARY_DIR}/web-assets-work" CACHE PATH
    "Where the paletted skater pictures are kept between builds (by their sources' hashes)")

function(VorloWebPage target)
  set(web ${CMAKE_SOURCE_DIR}/app/web)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                        RUNTIME_OUTPUT_DIRECTORY ${VORLO_WEB_PAGE_DIR})
  target_link_options(${target} PRIVATE
    -pthread -fexceptions
    "SHELL:-s PTHREAD_POOL_SIZE=${VORLO_WEB_THREAD_POOL}"
    "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s INITIAL_MEMORY=64MB" "SHELL:-s MAXIMUM_MEMORY=1GB"
    "SHELL:-s TOTAL_STACK=1MB"
    # main is called by the page once the profile's folder has been read in from IndexedDB.
    "SHELL:-s INVOKE_RUN=0" "SHELL:-s EXIT_RUNTIME=0" "SHELL:-s FORCE_FILESYSTEM=1"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=['callMain','ccall','FS','IDBFS']"
    "SHELL:-s EXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    -lidbfs.js
    "SHELL:-s MINIFY_HTML=0"
    # SDL's web audio uses these helpers, which Emscripten adds only for its own SDL.
    "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-functions.json"
    "SHELL:--shell-file ${web}/shell.html"
    "SHELL:--pre-js ${web}/pre.js"
    "SHELL:--pre-js ${web}/assets.js"
    "SHELL:--post-js ${web}/post.js")
  # libpng's zlib (a private requirement pkg-config leaves out of a static link).
  target_link_libraries(${target} PRIVATE ${VORLO_WEB_PREFIX}/lib/libz.a)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js ${web}/assets.js
               ${web}/post.js)
  target_compile_definitions(vorlo_core PUBLIC VORLO_WEB_ASSET_DIR="/assets")

  # The assets in packs the page fetches (app/web/pack_assets.py, app/web/assets.js): the first frame's before the
  # game starts, the others after its first frame or on first use. The skaters' poses become paletted PNG when
  # pngquant is installed.
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  find_program(VORLO_PNGQUANT pngquant)
  if(NOT VORLO_PNGQUANT)
    message(STATUS "pngquant not found: the page's skater pictures are the desktop's (larger)")
  endif()
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${VORLO_ASSET_DIR}/*)
  set(packs ${VORLO_WEB_PAGE_DIR}/assets)
  add_custom_command(OUTPUT ${packs}/index.json
    COMMAND ${Python3_EXECUTABLE} ${web}/pack_assets.py --assets ${VORLO_ASSET_DIR} --out ${packs}
            --work ${VORLO_WEB_ASSET_CACHE} "--pngquant=${VORLO_PNGQUANT}"
    DEPENDS ${web}/pack_assets.py ${asset_files}
    COMMENT "Packing the assets for the page" VERBATIM)
  add_custom_target(vorlo_web_assets ALL DEPENDS ${packs}/index.json)
  add_dependencies(${target} vorlo_web_assets)
endfunction()
