# Every outside library the project calls, found once here. Each becomes a
# target that a folder links by name (Qt6::Widgets, PkgConfig::Lua, ...).
# scripts/install-deps installs all of them with apt-get.

set(KX_QT_COMPONENTS Core Gui Widgets Network Svg OpenGLWidgets Multimedia Test Concurrent DBus)
if(KX_BUILD_WEB)
  list(APPEND KX_QT_COMPONENTS WebEngineWidgets WebEngineCore)
endif()
find_package(Qt6 REQUIRED COMPONENTS ${KX_QT_COMPONENTS})

find_package(PkgConfig REQUIRED)
pkg_check_modules(Lua       REQUIRED IMPORTED_TARGET lua5.1)
# Debian's Lua modules, linked as shared libraries: they carry no Lua core of
# their own and resolve it from liblua5.1.so, so every module and the bridge
# share one core.
pkg_check_modules(LuaCjson  REQUIRED IMPORTED_TARGET lua5.1-cjson)
pkg_check_modules(LuaSocket REQUIRED IMPORTED_TARGET lua5.1-socket lua5.1-mime)
pkg_check_modules(LuaBitop  REQUIRED IMPORTED_TARGET lua5.1-bitop)
pkg_check_modules(LuaZlib   REQUIRED IMPORTED_TARGET lua5.1-zlib)
pkg_check_modules(Yajl      REQUIRED IMPORTED_TARGET yajl)
pkg_check_modules(LibXml2   REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(ICU       REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(Minizip   REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(Zlib      REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(LibArchive REQUIRED IMPORTED_TARGET libarchive)
pkg_check_modules(Plist     REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(Sqlite    REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(OpenSSL   REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(Strophe   REQUIRED IMPORTED_TARGET libstrophe)
pkg_check_modules(Mosquitto REQUIRED IMPORTED_TARGET libmosquitto)
pkg_check_modules(FFmpeg    REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale libswresample)
pkg_check_modules(TinyObjLoader REQUIRED IMPORTED_TARGET tinyobjloader)
find_package(spdlog REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# tolua++ ships only a static archive and a header, no package file.
find_library(TOLUAPP_LIBRARY NAMES tolua++5.1 PATHS /usr/lib REQUIRED)
add_library(ToluaPP STATIC IMPORTED GLOBAL)
set_target_properties(ToluaPP PROPERTIES IMPORTED_LOCATION ${TOLUAPP_LIBRARY})
target_link_libraries(ToluaPP INTERFACE PkgConfig::Lua)

# Qt's test library defines the test's source and build folders as absolute
# paths on every file that links it, for QTEST_MAIN and QFINDTESTDATA, which
# our GoogleTest tests use neither of. They made every test file's compile
# command name the clone's folder, so no clone could reuse another's cache.
get_target_property(kx_test_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER kx_test_defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${kx_test_defs}")
