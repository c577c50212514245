-- The video-parser script: turns a video's source page into playable
-- addresses, one per resolution. Native code calls parse_video(request, handle)
-- with request the JSON text {"url": source page}; the answer, passed to lhc
-- with the handle, is the JSON text {msg, code, list}: "ok" and "0" with one
-- {vd, sd_url | hd_url | shd_url} entry per address found, otherwise a
-- message and a code other than "0".
--
-- The server publishes newer versions of this file; the installed one lives
-- in the Lua folder's LuaResource and replaces this bundled copy.
local cjson = require "cjson"

video_parser = video_parser or {}
video_parser.version = "1"

-- A source page lists its addresses as <a class="video-source" data-vd="N" href="...">.
local source_template = cjson.encode({
    xpath = "//a[@class='video-source']",
    vd = "@data-vd",
    href = "@href",
})

-- The field of the answer entry that holds the address of each resolution.
local address_field = { ["1"] = "sd_url", ["2"] = "hd_url", ["3"] = "shd_url" }

local function origin_of(address)
    return string.match(address or "", "^(https?://[^/]+)") or ""
end

local function absolute(origin, href)
    if string.sub(href, 1, 1) == "/" then
        return origin .. href
    end
    return href
end

local function failure(message, code)
    return cjson.encode({ msg = message, code = code })
end

-- The answer for a fetched page: its addresses, made absolute against the
-- page's own address. Kept apart from the fetch so it can run on any text.
function parse_video_page(html, page_url)
    local ok, found = pcall(cjson.decode, luaMain.xpathWithJsonStr(source_template, html or ""))
    if not ok or type(found) ~= "table" then
        return failure("unreadable page", "1")
    end
    local origin = origin_of(page_url)
    local list = {}
    for _, source in ipairs(found) do
        local field = address_field[source.vd]
        if field and type(source.href) == "string" and source.href ~= "" then
            local entry = { vd = source.vd }
            entry[field] = absolute(origin, source.href)
            list[#list + 1] = entry
        end
    end
    if #list == 0 then
        return failure("no address", "1")
    end
    return cjson.encode({ msg = "ok", code = "0", list = list })
end

function parse_video(request_json, handle)
    local ok, request = pcall(cjson.decode, request_json or "")
    if not ok or type(request) ~= "table" or type(request.url) ~= "string" then
        return failure("no url", "1")
    end
    local http = native and native.http
    if not http then
        error("the scripts' HTTP module is not available")
    end
    http.request({
        request.url,
        format = "text",
        indentity = "video_parser",
        callback = function(body, headers, err)
            if body == nil then
                lhc(failure("fetch failed", "2"), handle)
            else
                lhc(parse_video_page(body, request.url), handle)
            end
        end,
    })
    -- The answer follows through lhc once the page has arrived.
    return nil
end

-- Which version of the script is loaded, for native code's logs and checks.
function video_parser_version()
    return video_parser.version
end
