-- Interlock of closing the 2# incoming breaker (DEV0002): the two incoming supplies must not run
-- in parallel, so it closes only while the 1# incoming breaker or the bus coupler is open.
-- A result of 1 refuses the control; any other lets it through.
if dac.getdval('YX0001') == 1 and dac.getdval('YX0005') == 1 then
  dac.setresult(1, '1#进线与母联均在合位，禁止合2#进线')
else
  dac.setresult(0, '')
end
