local closed = 1
if closed == 1 then dac.setresult(1, 'interlock not met') else dac.setresult(0, '') end
