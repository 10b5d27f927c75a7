# Converts one flat spreadsheet document to PDF with the office, through a
# private profile so that it never meets a running office, and fails when no
# PDF comes out.
#   cmake -DSOFFICE=... -DSOURCE=<file.fods> -DOUTDIR=<folder> -DPROFILE=<folder> -P ConvertDoc.cmake
get_filename_component(name ${SOURCE} NAME_WE)
file(MAKE_DIRECTORY ${OUTDIR})
file(REMOVE ${OUTDIR}/${name}.pdf)
execute_process(
  COMMAND ${SOFFICE} -env:UserInstallation=file://${PROFILE} --headless --norestore --nologo
          --convert-to pdf:calc_pdf_Export --outdir ${OUTDIR} ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT EXISTS ${OUTDIR}/${name}.pdf)
  message(FATAL_ERROR "The office could not make ${OUTDIR}/${name}.pdf (${rc}): ${err}")
endif()
