# Writes the desktop entry and the AppStream metadata from their templates, with the name,
# summary and description of each translation source:
#   cmake -DSOURCES=<folder of <tag>.json> -DTAGS=en|ar|... -DAPP_ID=... -DVERSION=... -DDATE=...
#         -DDESKTOP_IN=... -DMETAINFO_IN=... -DDESKTOP_OUT=... -DMETAINFO_OUT=... -P this file
# Comment: the tagline; Keywords: the words for clipboard and history; the metadata's summary:
# the tagline, and its first paragraph: the About page's description.

string(REPLACE "|" ";" TAGS "${TAGS}")

# The locale of a desktop entry key and of xml:lang (POSIX form: the Chinese scripts as the
# regions that write them).
function(entry_locale tag out)
  if(tag STREQUAL "zh-Hans")
    set(${out} zh_CN PARENT_SCOPE)
  elseif(tag STREQUAL "zh-Hant")
    set(${out} zh_TW PARENT_SCOPE)
  else()
    set(${out} ${tag} PARENT_SCOPE)
  endif()
endfunction()

function(xml_escaped text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A desktop entry value holds no line break and no ";" inside a list item.
function(entry_value text out)
  string(REPLACE "\n" " " text "${text}")
  string(REPLACE ";" "," text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(COMMENTS "")
set(KEYWORDS_TRANSLATED "")
set(SUMMARIES "")
set(DESCRIPTIONS "")
foreach(tag IN LISTS TAGS)
  file(READ ${SOURCES}/${tag}.json json)
  string(JSON tagline GET "${json}" aboutPage tagline)
  string(JSON description GET "${json}" aboutPage aboutDescription)
  string(JSON clipboard GET "${json}" clearDialog clipboard)
  string(JSON history GET "${json}" clearDialog history)
  entry_value("${tagline}" tagline_entry)
  entry_value("${clipboard}" clipboard_entry)
  entry_value("${history}" history_entry)
  xml_escaped("${tagline}" tagline_xml)
  xml_escaped("${description}" description_xml)
  if(tag STREQUAL "en")
    set(COMMENT "${tagline_entry}")
    set(KEYWORDS "${clipboard_entry};${history_entry};")
    set(SUMMARY "${tagline_xml}")
    set(DESCRIPTION "${description_xml}")
    continue()
  endif()
  entry_locale(${tag} locale)
  string(APPEND COMMENTS "Comment[${locale}]=${tagline_entry}\n")
  string(APPEND KEYWORDS_TRANSLATED "Keywords[${locale}]=${clipboard_entry};${history_entry};\n")
  string(APPEND SUMMARIES "  <summary xml:lang=\"${locale}\">${tagline_xml}</summary>\n")
  string(APPEND DESCRIPTIONS "    <p xml:lang=\"${locale}\">${description_xml}</p>\n")
endforeach()
if(NOT DEFINED COMMENT)
  message(FATAL_ERROR "no English source among ${TAGS}")
endif()

configure_file(${DESKTOP_IN} ${DESKTOP_OUT} @ONLY)
configure_file(${METAINFO_IN} ${METAINFO_OUT} @ONLY)
