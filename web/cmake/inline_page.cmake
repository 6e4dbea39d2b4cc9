# Writes one self-contained HTML file: the template with its styles, the engine
# script, the trellis drawing, the engine calls, the worker's script and the
# page scripts put in place of their markers.
#   cmake -DSOURCE_DIR=... -DENGINE=... -DOUTPUT=... -P inline_page.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${SOURCE_DIR}/viterbi.html.in" page)
file(READ "${SOURCE_DIR}/viterbi.css" styles)
file(READ "${ENGINE}" engine)
file(READ "${SOURCE_DIR}/trellis_drawing.js" drawing)
file(READ "${SOURCE_DIR}/engine_calls.js" calls)
file(READ "${SOURCE_DIR}/worker.js" worker)
set(scripts "")
foreach(part app jobs picture_drawing kanalkodierung trellis code_eigenschaften bitfehlerrate uebungen
             uebungsblatt trial_chart periodische_fehler freie_distanz)
  file(READ "${SOURCE_DIR}/${part}.js" text)
  string(APPEND scripts "${text}\n")
endforeach()
foreach(name engine drawing calls worker scripts)
  string(FIND "${${name}}" "</script" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${name} holds \"</script\", which would end its inline script")
  endif()
endforeach()
# The markers appear nowhere in the inlined texts.
string(REPLACE "/*@SCRIPTS@*/" "${scripts}" page "${page}")
string(REPLACE "/*@DRAWING@*/" "${drawing}" page "${page}")
string(REPLACE "/*@CALLS@*/" "${calls}" page "${page}")
string(REPLACE "/*@WORKER@*/" "${worker}" page "${page}")
string(REPLACE "/*@ENGINE@*/" "${engine}" page "${page}")
string(REPLACE "/*@STYLES@*/" "${styles}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
