# Copies the library text IN to OUT without its closing line ("end N equations M references").
file(STRINGS ${IN} lines)
set(text "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^end ")
    string(APPEND text "${line}\n")
  endif()
endforeach()
file(WRITE ${OUT} "${text}")
