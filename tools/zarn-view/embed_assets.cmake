# Writes a C++ source holding the page's files, so that the program serves its
# page without looking for files at run time.
# cmake -DOUT=page_assets_data.cpp -DASSET_DIR=assets -DASSETS="index.html;app.js" -P embed_assets.cmake
set(arrays "")
set(table "")
set(index 0)
foreach(name IN LISTS ASSETS)
  file(READ "${ASSET_DIR}/${name}" hex HEX)
  string(LENGTH "${hex}" hexLength)
  math(EXPR size "${hexLength} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kAsset${index}[] = {${bytes}0x00};\n")
  if(name MATCHES "\\.html$")
    set(type "text/html; charset=utf-8")
  elseif(name MATCHES "\\.css$")
    set(type "text/css; charset=utf-8")
  elseif(name MATCHES "\\.js$")
    set(type "text/javascript; charset=utf-8")
  else()
    set(type "application/octet-stream")
  endif()
  string(APPEND table "    {\"/${name}\", \"${type}\", kAsset${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from tools/zarn-view/assets by embed_assets.cmake; do not edit.
#include <cstring>

#include \"page_assets.h\"

namespace zarnview {

namespace {

${arrays}
const PageAsset kAssets[] = {
${table}};

}  // namespace

const PageAsset* findPageAsset(const std::string& path)
{
    for (const PageAsset& asset : kAssets)
        if (path == asset.path)
            return &asset;
    return nullptr;
}

}  // namespace zarnview
")
file(WRITE "${OUT}.tmp" "${source}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
