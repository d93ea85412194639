# Writes a one-page PDF that shows one line of grey text: a preset watermark.
# The cross-reference offsets are counted here, so the file is valid as made.
function(sedlow_watermark_pdf file text)
  string(LENGTH "${text}" chars)
  math(EXPR width "${chars} * 24 + 40")
  set(content "0.6 g BT /F1 36 Tf 20 32 Td (${text}) Tj ET")
  set(page "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${width} 100]")
  string(APPEND page " /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>")
  string(LENGTH "${content}" content_length)
  set(objects
    "<< /Type /Catalog /Pages 2 0 R >>"
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"
    "${page}"
    "<< /Length ${content_length} >>\nstream\n${content}\nendstream"
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
  set(pdf "%PDF-1.4\n")
  set(xref "xref\n0 6\n0000000000 65535 f \n")
  set(number 1)
  foreach(object IN LISTS objects)
    string(LENGTH "${pdf}" offset)
    string(LENGTH "${offset}" digits)
    math(EXPR pad "10 - ${digits}")
    string(REPEAT "0" ${pad} zeros)
    string(APPEND xref "${zeros}${offset} 00000 n \n")
    string(APPEND pdf "${number} 0 obj\n${object}\nendobj\n")
    math(EXPR number "${number} + 1")
  endforeach()
  string(LENGTH "${pdf}" xref_offset)
  string(APPEND pdf "${xref}trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${xref_offset}\n%%EOF\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${pdf}" @ONLY)
endfunction()
