dac.setresult(7, 'ok')
