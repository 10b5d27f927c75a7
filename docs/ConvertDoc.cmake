# Converts flat spreadsheet documents to PDF with the office, one document
# after the other through one private profile, so that it never meets a
# running office and a parallel build never has several offices starting at
# once; fails when a PDF does not come out.
#   cmake -DSOFFICE=... -DDOCS=<file.fods>=<folder>;... -DPROFILE=<folder> -P ConvertDoc.cmake
#
# An office that converts one of these documents takes about two seconds on
# a quiet machine (its first start, which sets up the profile, a few more),
# and some tens of seconds beside a build that keeps every processor busy
# several times over.
# One that has not ended after LIMIT seconds is taken for hung: it is
# stopped, with every process it started, and the build fails naming it.
if(NOT DEFINED LIMIT)
  set(LIMIT 1200)
endif()
find_program(TIMEOUT_PROGRAM timeout REQUIRED)

# A headless office never records its version in its profile, and an office
# whose profile does not name its version runs a graphics self-test at every
# start: seconds on a quiet machine, a minute or more on a busy one. The
# profile is given the installed version before the office first starts.
get_filename_component(program_dir ${SOFFICE} REALPATH)
get_filename_component(program_dir ${program_dir} DIRECTORY)
file(STRINGS ${program_dir}/bootstraprc product REGEX "^ProductKey=")
string(REGEX MATCH "[0-9][0-9.]*$" version "${product}")
set(settings ${PROFILE}/user/registrymodifications.xcu)
if(version AND NOT EXISTS ${settings})
  file(WRITE ${settings}
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
       "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\">"
       "<value>${version}</value></prop></item>\n"
       "</oor:items>\n")
endif()
foreach(doc ${DOCS})
  string(REPLACE "=" ";" doc "${doc}")
  list(GET doc 0 source)
  list(GET doc 1 outdir)
  get_filename_component(name ${source} NAME_WE)
  file(MAKE_DIRECTORY ${outdir})
  file(REMOVE ${outdir}/${name}.pdf)
  # timeout(1) runs the office in a process group of its own and stops the
  # whole group, the office's own process included, when the limit is reached.
  execute_process(
    COMMAND ${TIMEOUT_PROGRAM} --kill-after=30 ${LIMIT}
            ${SOFFICE} -env:UserInstallation=file://${PROFILE} --headless --norestore --nologo
            --convert-to pdf:calc_pdf_Export --outdir ${outdir} ${source}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(rc EQUAL 124 OR rc EQUAL 137)
    message(FATAL_ERROR "The office did not end within ${LIMIT} seconds of starting to make ${outdir}/${name}.pdf, "
                        "and has been stopped: ${err}")
  endif()
  if(NOT rc EQUAL 0 OR NOT EXISTS ${outdir}/${name}.pdf)
    message(FATAL_ERROR "The office could not make ${outdir}/${name}.pdf (${rc}): ${err}")
  endif()
endforeach()
