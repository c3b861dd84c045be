# cmake -DIN=<svg> -DOUT_SVG=<svg> -DOUT=<png> -DFROM=<root attributes> -DTO=<root attributes>
#       -DW=<px> -DH=<px> -DRSVG=<rsvg-convert> -P RasteriseView.cmake
# Renders a window of a large SVG: the root's size/viewBox attributes FROM are replaced by TO (another viewBox
# and metadata), then the copy is rasterised at W x H pixels.
file(READ ${IN} text)
string(FIND "${text}" "${FROM}" at)
if(at LESS 0)
  message(FATAL_ERROR "${IN}: root attributes '${FROM}' not found")
endif()
string(REPLACE "${FROM}" "${TO}" text "${text}")
file(WRITE ${OUT_SVG} "${text}")
execute_process(COMMAND ${RSVG} -w ${W} -h ${H} ${OUT_SVG} -o ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "rsvg-convert failed on ${OUT_SVG}")
endif()
