REM 点・点マーカを円に変換
@echo off
REM #jww
REM #cd
REM #h1
REM #hc 円に変換する点・点マーカを範囲選択してください
REM #ht10
REM #ht20
REM #ht30
REM #ht40
REM #zz
REM #zw
REM #bz
REM #e
k802.exe
