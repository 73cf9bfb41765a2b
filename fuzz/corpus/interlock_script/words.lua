dac.setresult(1, ('closed'):upper())
