<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>rovana::ClipTableModel</name>
    <message>
        <source>File Name</source>
        <translation>파일 이름</translation>
    </message>
    <message>
        <source>Date Time</source>
        <translation>날짜 시간</translation>
    </message>
    <message>
        <source>Info.</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>크기</translation>
    </message>
</context>
<context>
    <name>rovana::KeysHelp</name>
    <message>
        <source>Space</source>
        <translation>스페이스</translation>
    </message>
    <message>
        <source>Play or pause</source>
        <translation>재생 또는 일시정지</translation>
    </message>
    <message>
        <source>Left / Right arrow</source>
        <translation>왼쪽 / 오른쪽 화살표</translation>
    </message>
    <message>
        <source>Back or forward 5 seconds</source>
        <translation>5초 뒤로 또는 앞으로</translation>
    </message>
    <message>
        <source>, / .</source>
        <translation>, / .</translation>
    </message>
    <message>
        <source>Previous or next picture while paused</source>
        <translation>일시정지 중 이전 또는 다음 화면</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Esc</translation>
    </message>
    <message>
        <source>Leave full view; undo the flips and the zoom</source>
        <translation>전체 화면 해제, 반전과 확대 취소</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save the picture as PNG</source>
        <translation>화면을 PNG로 저장</translation>
    </message>
    <message>
        <source>Tab, then Space or Enter</source>
        <translation>Tab 후 스페이스 또는 Enter</translation>
    </message>
    <message>
        <source>Reach a button and press it</source>
        <translation>버튼으로 이동하여 누르기</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>This list of keys</source>
        <translation>이 키 목록</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>키</translation>
    </message>
    <message>
        <source>] / [</source>
        <translation>] / [</translation>
    </message>
    <message>
        <source>Scan faster (4x, 8x, 16x, without sound) / a step slower, down to the slider&apos;s speed</source>
        <translation>더 빠르게 탐색 (4배, 8배, 16배, 소리 없음) / 한 단계 느리게, 슬라이더 속도까지</translation>
    </message>
</context>
<context>
    <name>rovana::PlaybackSpeed</name>
    <message>
        <source>Normal</source>
        <translation>보통</translation>
    </message>
</context>
<context>
    <name>rovana::SensorLegend</name>
    <message>
        <source>Left/Right</source>
        <translation>좌/우</translation>
    </message>
    <message>
        <source>Front/Rear</source>
        <translation>앞/뒤</translation>
    </message>
    <message>
        <source>Up/Down</source>
        <translation>상/하</translation>
    </message>
</context>
<context>
    <name>rovana::TfrmMain</name>
    <message>
        <source>There is no selected file!</source>
        <translation>선택된 파일이 없습니다!</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>메뉴</translation>
    </message>
    <message>
        <source>Speed Unit</source>
        <translation>속도 단위</translation>
    </message>
    <message>
        <source>Km/h</source>
        <translation>Km/h</translation>
    </message>
    <message>
        <source>Mph</source>
        <translation>Mph</translation>
    </message>
    <message>
        <source>Knots</source>
        <translation>노트</translation>
    </message>
    <message>
        <source>View GPS map</source>
        <translation>GPS 지도 보기</translation>
    </message>
    <message>
        <source>Extract continous images
from current movie</source>
        <translation>현재 영상에서
연속 이미지 추출</translation>
    </message>
    <message>
        <source>Enlarge focused screen</source>
        <translation>선택한 부분 확대</translation>
    </message>
    <message>
        <source>Flip left/right</source>
        <translation>좌우 반전</translation>
    </message>
    <message>
        <source>Flip up/down</source>
        <translation>상하 반전</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>전체 화면</translation>
    </message>
    <message>
        <source>Open file</source>
        <translation>파일 열기</translation>
    </message>
    <message>
        <source>Play previous file</source>
        <translation>이전 파일 재생</translation>
    </message>
    <message>
        <source>Play/Pause</source>
        <translation>재생/일시정지</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Play next file</source>
        <translation>다음 파일 재생</translation>
    </message>
    <message>
        <source>Speed</source>
        <translation>속도</translation>
    </message>
    <message>
        <source>Configuration</source>
        <translation>환경 설정</translation>
    </message>
    <message>
        <source>Adjust Brightness, Saturation, Hue</source>
        <translation>밝기, 채도, 색조 조정</translation>
    </message>
    <message>
        <source>Sound On/Off</source>
        <translation>소리 켜기/끄기</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>음량</translation>
    </message>
    <message>
        <source>Left speaker</source>
        <translation>왼쪽 스피커</translation>
    </message>
    <message>
        <source>Right speaker</source>
        <translation>오른쪽 스피커</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>채도</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>색조</translation>
    </message>
    <message>
        <source>Bright</source>
        <translation>밝기</translation>
    </message>
    <message>
        <source>Sat.</source>
        <translation>채도</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>초기화</translation>
    </message>
    <message>
        <source>Latitude</source>
        <translation>위도</translation>
    </message>
    <message>
        <source>Longitude</source>
        <translation>경도</translation>
    </message>
    <message>
        <source>All</source>
        <translation>전체</translation>
    </message>
    <message>
        <source>Normal</source>
        <comment>clip category</comment>
        <translation>일반</translation>
    </message>
    <message>
        <source>Event</source>
        <translation>이벤트</translation>
    </message>
    <message>
        <source>Emergency</source>
        <translation>비상</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>파일 &quot;%1&quot;을(를) 열 수 없습니다. %2</translation>
    </message>
    <message>
        <source>AVI,MP4 Files (*.avi *.mp4 *.AVI *.MP4)</source>
        <translation>AVI, MP4 파일 (*.avi *.mp4 *.AVI *.MP4)</translation>
    </message>
    <message>
        <source>Save picture as PNG</source>
        <translation>화면을 PNG로 저장</translation>
    </message>
    <message>
        <source>Extract rear images</source>
        <translation>후방화면 연속 이미지 추출</translation>
    </message>
    <message>
        <source>Save rear clip</source>
        <translation>후방화면 저장</translation>
    </message>
    <message>
        <source>Speaker check</source>
        <translation>스피커 확인</translation>
    </message>
    <message>
        <source>Configuration…</source>
        <translation>환경 설정…</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1에 쓸 수 없습니다</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>저장됨: %1</translation>
    </message>
    <message>
        <source>Trips</source>
        <translation>주행 기록</translation>
    </message>
</context>
</TS>
