REM 点・点マーカを円に変換
REM #jww
REM #cd
REM #h1
REM #hc 円に変換する点・点マーカを範囲選択してください
REM #zz
REM #zw
REM #e
k802.exe
